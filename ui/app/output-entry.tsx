import './main.css';
import { OutputApp } from '../present/pages/output-app';
import { mountPage } from '../core/mount';
import { desktopFollowRead } from './output-follow-read';

mountPage(<OutputApp followRead={desktopFollowRead} />);
