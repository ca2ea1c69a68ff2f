import './main.css';
import { ConfidenceApp } from '../present/pages/confidence-app';
import { mountPage } from '../core/mount';

mountPage(<ConfidenceApp />);
