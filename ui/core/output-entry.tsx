import './main.css';
import { OutputApp } from '../present/pages/output-app';
import { mountPage } from './mount';

mountPage(<OutputApp />);
